-- The line bench/server_load.sh reads from each wrk run (loaded by the other scripts; wrk
-- runs from the repository's root).
function done(summary)
  io.write(string.format("rollway-bench requests=%d seconds=%.3f refused=%d errors=%d\n", summary.requests,
    summary.duration / 1e6, summary.errors.status,
    summary.errors.connect + summary.errors.read + summary.errors.write + summary.errors.timeout))
end
