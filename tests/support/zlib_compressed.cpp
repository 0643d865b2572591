/*
 * Compresses a whole text in one deflate call, into a buffer sized by zlib's upper bound and then
 * trimmed to the bytes written.
 */
#include "support/zlib_compressed.h"

#include <stdexcept>
#include <zlib.h>

namespace quorvella::testing {

std::string zlib_compressed(std::string_view text, bool gzip) {
  z_stream z{};
  // Window bits of 15 give a zlib stream; adding 16, so 31, asks for a gzip wrapper instead.
  if (deflateInit2(&z, Z_BEST_COMPRESSION, Z_DEFLATED, gzip ? 15 + 16 : 15, 9, Z_DEFAULT_STRATEGY) != Z_OK)
    throw std::runtime_error("zlib: deflateInit2 failed");
  std::string out(deflateBound(&z, text.size()), '\0');
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(text.data()));
  z.avail_in = static_cast<uInt>(text.size());
  z.next_out = reinterpret_cast<Bytef*>(out.data());
  z.avail_out = static_cast<uInt>(out.size());
  const int ended = deflate(&z, Z_FINISH);
  out.resize(z.total_out);
  deflateEnd(&z);
  if (ended != Z_STREAM_END)
    throw std::runtime_error("zlib: deflate did not finish");
  return out;
}

} // namespace quorvella::testing
