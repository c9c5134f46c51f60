// Serving every asset of the built table through resolve_asset, beside raw
// Brotli decoding of the same entries; prints both and their ratio.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>

#include "assets/resolve_asset.hpp"

namespace {

using namespace nrv::assets;

// Measures the full path from key to typed answer. The byte count grows over all iterations,
// because SetBytesProcessed takes the total for the run and the library divides it by time.
void serve_all(benchmark::State& state) {
    AssetProvider provider(embedded_table());
    std::size_t bytes = 0;
    for (auto _ : state) {
        for (const auto& entry : provider.table().entries) {
            auto resolved = resolve_asset(provider, entry.key);
            bytes += resolved.bytes.size();
            benchmark::DoNotOptimize(resolved.content_type.data());
        }
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(bytes));
    state.counters["files"] = static_cast<double>(provider.table().entries.size());
}

// The baseline: the same entries without path handling, lookup, UTF-8 repair or type choice. An
// entry that fails to decode adds 0 bytes.
void decode_all(benchmark::State& state) {
    AssetTable table = embedded_table();
    std::size_t bytes = 0;
    for (auto _ : state) {
        for (std::size_t i = 0; i < table.entries.size(); ++i) {
            auto decoded = brotli_decompress(table.stored_bytes(i));
            bytes += decoded ? decoded->size() : 0;
            benchmark::DoNotOptimize(decoded);
        }
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(bytes));
}

BENCHMARK(serve_all)->Unit(benchmark::kMillisecond);
BENCHMARK(decode_all)->Unit(benchmark::kMillisecond);

class RatioReporter : public benchmark::ConsoleReporter {
public:
    // Plain text: the figures end up in logs, not on a terminal.
    RatioReporter() : ConsoleReporter(OO_Tabular) {}

    // Keeps each rate for Finalize; a later run of the same function overwrites the earlier one.
    // Every benchmark here must call SetBytesProcessed, since at() throws when the counter is
    // missing.
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs)
            m_rates[run.run_name.function_name] = run.counters.at("bytes_per_second");
        ConsoleReporter::ReportRuns(runs);
    }
    void Finalize() override {
        ConsoleReporter::Finalize();
        // A benchmark left out by a filter has no rate, and operator[] then gives 0, hence the
        // guard on the division. Rates of 300 and 400 MB/s print 0.750.
        const double serve = m_rates["serve_all"], decode = m_rates["decode_all"];
        std::printf("resolve_asset throughput: %.1f MB/s\nraw Brotli decode throughput: %.1f MB/s\n"
                    "ratio (serve / decode): %.3f\n",
                    serve / 1e6, decode / 1e6, decode > 0 ? serve / decode : 0.0);
    }

private:
    // Bytes per second by benchmark function name.
    std::map<std::string, double> m_rates;
};

} // namespace

int main(int argc, char** argv) {
    // Must precede the run, as it reads the library's flags and removes them from argv.
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
