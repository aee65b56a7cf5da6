# Writes the service worker (IN to OUT) with STAMP, a hash of the page's
# FILES in DIR, and the list of those files to cache.
set(all "")
foreach(f ${FILES})
  file(SHA256 ${DIR}/${f} hash)
  string(APPEND all "${f} ${hash}\n")
endforeach()
string(SHA256 stamp "${all}")
string(SUBSTRING ${stamp} 0 16 STAMP)
string(REPLACE ";" " " FILES "${FILES}")
configure_file(${IN} ${OUT}.new @ONLY)
file(COPY_FILE ${OUT}.new ${OUT} ONLY_IF_DIFFERENT)
file(REMOVE ${OUT}.new)
