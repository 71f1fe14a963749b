#pragma once

// Small files written for the signal readers' tests, in a folder of their own that goes with the test.
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

namespace kest::test {

/// A fresh folder under the test temp dir, removed at the end of the scope.
class ScratchFolder {
public:
    ScratchFolder() {
        std::string t = std::filesystem::temp_directory_path() / "kest-signal-XXXXXX";
        if (::mkdtemp(t.data()) == nullptr) throw std::runtime_error("mkdtemp");
        path_ = t;
    }
    ~ScratchFolder() {
        std::error_code e;
        std::filesystem::remove_all(path_, e);
    }
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    /// Writes `bytes` to NAME in the folder; its full path.
    std::string Write(std::string_view name, std::string_view bytes) const {
        const std::string p = Path(name);
        std::ofstream(p, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        return p;
    }
    std::string Path(std::string_view name) const { return path_ + "/" + std::string(name); }

private:
    std::string path_;
};

/// The development records beside the repository (../shared/ecg; the environment's
/// KEST_SHARED_ECG instead when set), or "" when absent.
inline std::string SharedEcg() {
    const char* env = std::getenv("KEST_SHARED_ECG");
    const std::string p = env != nullptr && *env != '\0' ? env : KEST_SHARED_ECG;
    return std::filesystem::is_directory(p) ? p : std::string();
}

}  // namespace kest::test
