#!/usr/bin/env bash
# The layers as the compiler saw them: reads every object's header list from the Ninja
# build log and fails when
#   - a game or app source reaches a third-party header, directly or through a platform
#     header (SDL, Bullet, OpenAL, GL, Dear ImGui, stb, glm, nlohmann/json, SQLite);
#   - a game source reaches an app header;
#   - a platform source reaches a game or app header;
#   - the engine core (platform/scene, platform/core) reaches a subsystem it hosts (UI,
#     drawing, window, physics, audio, device): the app installs those;
#   - the leaderboard library (src/leaderboard) reaches anything but itself, the standard
#     library and SQLite: it is shared by the server and the game's backend;
#   - the server (server/) reaches game, platform or app code (only src/leaderboard);
#   - game, platform or app code reaches the server;
#   - game or app code reaches the leaderboard library: only the platform's backend uses it.
# The first breach of each object is shown.
# Usage: check_layers.sh BUILD_DIR SOURCE_DIR. Exit 0 clean, 1 a breach, 77 not a Ninja build.
set -euo pipefail
build=$1
src=$(cd "$2" && pwd)
[ -f "$build/build.ninja" ] || { echo "check_layers: $build is not a Ninja build"; exit 77; }

ninja -C "$build" -t deps | awk -v src="$src/src/" -v root="$src/" '
  function breach(why) { printf "%s\n    includes %s (%s)\n", object, $1, why; bad = 1; layer = "" }
  /^[^ ]/ {
    object = $1; sub(/:$/, "", object)
    layer = ""
    if (object ~ /rollway_platform\.dir\/src\/platform\/(scene|core)\//) layer = "core"
    else if (object ~ /(rollway_platform|rollway_https)\.dir\//) layer = "platform"
    else if (object ~ /rollway_game\.dir\//) layer = "game"
    else if (object ~ /(rollway_app|rollway)\.dir\/src\/app\//) layer = "app"
    else if (object ~ /rollway_leaderboard\.dir\//) layer = "leaderboard"
    else if (object ~ /(rollway_server_core|rollway-server)\.dir\//) layer = "server"
    next
  }
  layer == "" { next }
  layer == "leaderboard" {
    if ($1 ~ /^\/usr\/include\/((SDL2|bullet|AL|GL|EGL|KHR|imgui|stb|glm|nlohmann|openssl|postgresql|brotli)\/|httplib\.h|libpq|zlib\.h)/)
      breach("a third-party header: the leaderboard library is plain C++, SQLite and ICU")
    else if (index($1, root) == 1 && index($1, src "leaderboard/") != 1)
      breach("code outside src/leaderboard: the leaderboard library stands alone")
    next
  }
  layer == "server" {
    if (index($1, src) == 1 && index($1, src "leaderboard/") != 1)
      breach("game, platform or app code: the server reaches only src/leaderboard")
    next
  }
  index($1, root "server/") == 1 { breach("the server: the game may not reach it"); next }
  {
    if (layer != "platform" && layer != "core" &&
        $1 ~ /^\/usr\/include\/((SDL2|bullet|AL|GL|EGL|KHR|imgui|stb|glm|nlohmann|openssl)\/|sqlite3|httplib\.h)/)
      breach("a third-party header: only src/platform/ may see it")
    if (layer == "" || index($1, src) != 1) next
    sub_path = substr($1, length(src) + 1)
    if (layer == "game" && sub_path ~ /^app\//) breach("the app: game code may not reach it")
    if ((layer == "game" || layer == "app") && sub_path ~ /^leaderboard\//)
      breach("the leaderboard library: the game reaches it through platform/backend")
    if ((layer == "platform" || layer == "core") && sub_path ~ /^(flow|tyre|world|economy|menu|audio|ads|art|app)\//)
      breach("game or app code: the platform may not reach it")
    else if (layer == "core" && sub_path ~ /^platform\/(ui|render|window|physics|audio|device|backend)\//)
      breach("a subsystem: the engine core may not reach it")
  }
  END { exit bad }
' && echo "check_layers: the layers hold"
