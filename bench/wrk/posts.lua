-- Best-score posts: each wrk thread posts for its own share of the players, always a higher
-- value than that player's last, so every request is a committed write.
-- args: TICKETS_FILE THREADS
local threads_made = 0
local mine = {}
local counter = 0

function setup(thread)
  thread:set("id", threads_made)
  threads_made = threads_made + 1
end

function init(args)
  local threads = tonumber(args[2])
  local i = 0
  for line in io.lines(args[1]) do
    if i % threads == id then mine[#mine + 1] = line end
    i = i + 1
  end
end

function request()
  counter = counter + 1
  local ticket = mine[(counter % #mine) + 1]
  local body = '{"statistics": [{"name": "Leaderboard", "value": ' .. counter .. '}]}'
  return wrk.format("POST", "/v1/me/statistics",
    { ["Authorization"] = "Bearer " .. ticket, ["Content-Type"] = "application/json" }, body)
end

function done(summary)
  io.write(string.format("rollway-bench requests=%d seconds=%.3f refused=%d errors=%d\n", summary.requests,
    summary.duration / 1e6, summary.errors.status,
    summary.errors.connect + summary.errors.read + summary.errors.write + summary.errors.timeout))
end
