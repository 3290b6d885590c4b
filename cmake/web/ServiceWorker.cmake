# cmake -DFOLDER=... -DTEMPLATE=web/sw.js -P ServiceWorker.cmake: writes FOLDER/sw.js with the
# build's cache name, a digest of the files it keeps, so a changed page, game or data is a
# new cache (and the old one goes).
set(digest "")
foreach(f index.html game.js game.wasm game.data manifest.webmanifest icon-192.png icon-512.png icon-maskable.png)
  file(SHA256 ${FOLDER}/${f} one)
  string(APPEND digest ${one})
endforeach()
string(SHA256 digest "${digest}")
string(SUBSTRING ${digest} 0 16 ROLLWAY_PAGE_VERSION)
configure_file(${TEMPLATE} ${FOLDER}/sw.js @ONLY)
