-- Best-score posts as the game makes them: each wrk thread plays one player, starting a run
-- (POST /v1/me/runs) and posting that run's best with its run id, always higher than the
-- last, so every post is a committed write. A connection with no run in hand starts one.
-- args: TICKETS_FILE THREADS
local threads_made = 0
local all = {}
local ticket
local runs = {}
local counter = 0
posts, started = 0, 0

function setup(thread)
  thread:set("id", threads_made)
  threads_made = threads_made + 1
  all[#all + 1] = thread
end

function init(args)
  local tickets = {}
  for line in io.lines(args[1]) do tickets[#tickets + 1] = line end
  ticket = tickets[(id % #tickets) + 1]
end

function request()
  local headers = { ["Authorization"] = "Bearer " .. ticket, ["Content-Type"] = "application/json" }
  if #runs > 0 then
    counter = counter + 1
    posts = posts + 1
    local body = '{"run_id": ' .. table.remove(runs) .. ', "statistics": [{"name": "Leaderboard", "value": ' ..
      counter .. '}]}'
    return wrk.format("POST", "/v1/me/statistics", headers, body)
  end
  started = started + 1
  return wrk.format("POST", "/v1/me/runs", headers, '{"environment": "city"}')
end

function response(status, headers, body)
  local run = body:match('"run_id":(%d+)')
  if run then runs[#runs + 1] = run end
end

function done(summary)
  local p = 0
  for _, t in ipairs(all) do p = p + t:get("posts") end
  io.write(string.format("rollway-bench requests=%d seconds=%.3f refused=%d errors=%d posts=%d\n", summary.requests,
    summary.duration / 1e6, summary.errors.status,
    summary.errors.connect + summary.errors.read + summary.errors.write + summary.errors.timeout, p))
end
