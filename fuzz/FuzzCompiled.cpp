// Bytes as the body of a compiled book (what follows the header, whose hash would refuse random
// bytes long before this). The reader gives a book or nothing; never a crash, a hang or an unbounded
// allocation. A book it gives encodes to bytes that read back to the same bytes again.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/CompiledBook.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const auto book = ebook::CompiledBook::decodePayload(bytes, "book");
  if (!book) return 0;
  const std::string once = ebook::CompiledBook::encodePayload(*book);
  const auto again = ebook::CompiledBook::decodePayload(once, "book");
  if (!again || ebook::CompiledBook::encodePayload(*again) != once) __builtin_trap();
  return 0;
}
