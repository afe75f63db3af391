#pragma once

#include "platform/db/RecordStorage.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

namespace tv::testing {

/// One storage backend under test: a name and a way to open it on a folder (opening the same
/// folder again must reach the same data). Each backend's test file instantiates the suite
/// with INSTANTIATE_TEST_SUITE_P(Name, RecordStorageConformance, ::testing::Values(backend)).
struct StorageBackend {
    std::string name;
    std::function<std::unique_ptr<RecordStorage>(const std::filesystem::path& folder)> open;
};

class RecordStorageConformance : public ::testing::TestWithParam<StorageBackend> {};

inline std::string BackendName(const ::testing::TestParamInfo<StorageBackend>& info) { return info.param.name; }

} // namespace tv::testing
