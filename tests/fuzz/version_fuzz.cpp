// Version texts from the maker's service, three per input (one a line): their order is a total order whatever
// the texts hold.
#include "core/cloud/version.h"
#include "fuzz_input.h"

using quorvella::cloud::compare_versions;
using quorvella::fuzz::expect;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const auto [a, b, c] = quorvella::fuzz::cut_lines<3>(quorvella::fuzz::as_text(data, size));
  expect(compare_versions(a, a) == std::strong_ordering::equal, "a version equals itself");
  const auto ab = compare_versions(a, b);
  expect(compare_versions(b, a) == (0 <=> ab), "swapping two versions reverses their order");
  const auto bc = compare_versions(b, c);
  if (ab <= 0 && bc <= 0)
    expect(compare_versions(a, c) <= 0, "the order is transitive");
  if (ab == 0 && bc == 0)
    expect(compare_versions(a, c) == 0, "equal versions are equal to the same others");
  (void)quorvella::cloud::parse_version_parts(quorvella::cloud::normalize_version(a));
  return 0;
}
