-- The player's rank as the game reads it each time the board opens (around-me?max=1),
-- each request for the next of many players spread over the whole board.
-- args: TICKETS_FILE
local tickets = {}
local counter = 0

function init(args)
  for line in io.lines(args[1]) do tickets[#tickets + 1] = line end
end

function request()
  counter = counter + 1
  return wrk.format("GET", wrk.path, { ["Authorization"] = "Bearer " .. tickets[(counter % #tickets) + 1] })
end

dofile("bench/wrk/summary.lua")
