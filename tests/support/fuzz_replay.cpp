// Stand-in driver for fuzz targets when libFuzzer is not available: runs every
// file (or every file in every folder) given on the command line through the
// target once, then a bounded number of pseudo-random inputs.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace {
void runFile(const std::filesystem::path& p)
{
    std::ifstream in(p, std::ios::binary);
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    LLVMFuzzerTestOneInput(bytes.data(), bytes.size());
}
} // namespace

int main(int argc, char** argv)
{
    namespace fs = std::filesystem;
    for (int i = 1; i < argc; ++i) {
        const fs::path p(argv[i]);
        if (fs::is_directory(p)) {
            for (const auto& e : fs::recursive_directory_iterator(p))
                if (e.is_regular_file())
                    runFile(e.path());
        } else if (fs::is_regular_file(p)) {
            runFile(p);
        }
    }
    std::mt19937 rng(12345);
    for (int n = 0; n < 2000; ++n) {
        std::vector<uint8_t> bytes(rng() % 4096);
        for (auto& b : bytes)
            b = static_cast<uint8_t>(rng());
        LLVMFuzzerTestOneInput(bytes.data(), bytes.size());
    }
    return 0;
}
