-- Top-ten reads, each with a player's ticket, on kept-alive connections.
local tickets = {}

function init(args)
  for line in io.lines(args[1]) do tickets[#tickets + 1] = line end
  wrk.headers["Authorization"] = "Bearer " .. tickets[1]
end

function done(summary)
  io.write(string.format("rollway-bench requests=%d seconds=%.3f refused=%d errors=%d\n", summary.requests,
    summary.duration / 1e6, summary.errors.status,
    summary.errors.connect + summary.errors.read + summary.errors.write + summary.errors.timeout))
end
