#pragma once
// The credential fields of every station (`station_credentials`), enciphered in the store file and
// plain in memory. The key is derived once per call, never per field.
#include "core/model/station.h"
#include "core/store/credential_error.h"
#include "core/store/store_context.h"

#include <expected>
#include <filesystem>
#include <string>
#include <vector>

namespace quorvella::store {

// Enciphers every non-empty credential in place; `dir` holds (or receives) the salt file. The key is
// derived even for an empty list, so the first save creates the salt. On failure some fields may
// already be enciphered: callers work on a copy they drop.
std::expected<void, std::string> encrypt_station_credentials(std::vector<Station>& stations,
                                                             const StoreContext& context,
                                                             const std::filesystem::path& dir);

// Deciphers in place. Without any enciphered value nothing is read (no machine id, no salt). On failure
// some fields may already be plain: callers drop the whole list.
std::expected<void, CredentialError> decrypt_station_credentials(std::vector<Station>& stations,
                                                                 const StoreContext& context,
                                                                 const std::filesystem::path& dir);

} // namespace quorvella::store
