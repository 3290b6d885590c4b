-- Top-ten reads, each with a player's ticket, on kept-alive connections.
local tickets = {}

function init(args)
  for line in io.lines(args[1]) do tickets[#tickets + 1] = line end
  wrk.headers["Authorization"] = "Bearer " .. tickets[1]
end

dofile("bench/wrk/summary.lua")
