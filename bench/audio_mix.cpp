// The cost of mixing: a 32-channel module, an Ogg stream and four samples
// through the mixer, beside libmikmod rendering the same module alone. Both
// render device-sized buffers of 128 frames; rates are reported as multiples
// of real time, and the ratio of the two is printed at the end.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <mikmod.h>
#include <string>
#include <vector>

#include "audio/audio.h"
#include "audio/mixer.h"
#include "audio/open_stream.h"
#include "platform/config.h"

#include <tremor/ivorbisfile.h>

namespace {

// Makes WAV and Ogg inputs in a scratch directory, times the decoders alone and the whole mixer on
// them, and compares the speeds. main calls prepare_files before the benchmarks run, because they
// open their inputs by relative name and consult have_module and have_ogg. Their speeds go through
// report_rate into the x_realtime counter; ratio_reporter keeps its medians, from which main works
// out the ratios before deleting the directory.
constexpr const char *module_file = "/usr/share/games/ri-li/Ri-li/Sounds/jeu2.xm";
constexpr int frames_per_call = 128;
std::filesystem::path work_dir;
bool have_module = false, have_ogg = false;

void put_le(FILE *f, uint32_t v, int bytes) {
    for (int i = 0; i < bytes; i++) std::fputc(static_cast<int>((v >> (8 * i)) & 0xFF), f);
}

// Our own test sound: a rising tone, seconds long, 16-bit.
void write_tone(const char *path, uint32_t rate, int channels, double seconds, double hz) {
    FILE *f = std::fopen(path, "wb");
    uint32_t frames = static_cast<uint32_t>(rate * seconds);
    uint32_t bytes = frames * channels * 2;
    std::fputs("RIFF", f);
    // The RIFF size leaves out its own 8-byte header: 4 bytes of WAVE, 24 of the fmt chunk and 8
    // of the data header make the 36, and the samples come on top.
    put_le(f, 36 + bytes, 4);
    std::fputs("WAVEfmt ", f);
    put_le(f, 16, 4);
    put_le(f, 1, 2);
    put_le(f, channels, 2);
    put_le(f, rate, 4);
    put_le(f, rate * channels * 2, 4);
    put_le(f, channels * 2, 2);
    put_le(f, 16, 2);
    std::fputs("data", f);
    put_le(f, bytes, 4);
    for (uint32_t i = 0; i < frames; i++) {
        // The phase has a term in the square of i, so the pitch climbs from hz to three times hz:
        // the 300 Hz tone ends near 900 Hz. The peak of 9000 stays well inside 16 bits.
        double v = 9000 * std::sin(2 * M_PI * hz * (1 + i / double(frames)) * i / rate);
        for (int c = 0; c < channels; c++) put_le(f, static_cast<uint32_t>(static_cast<int16_t>(v)), 2);
    }
    std::fclose(f);
}

void prepare_files() {
    char name[] = "/tmp/vtl_bench_audio_XXXXXX";
    if (!mkdtemp(name)) std::abort();
    work_dir = name;
    std::filesystem::current_path(work_dir);
    have_module = std::filesystem::exists(module_file);
    if (have_module) std::filesystem::create_symlink(module_file, "music.xm");
    write_tone("stream.wav", 44100, 2, 10, 300);
    write_tone("light.wav", 22050, 1, 10, 300);
    // system returns 0 only when oggenc ran and succeeded, so a missing encoder just leaves
    // have_ogg false.
    have_ogg = std::system("oggenc -Q -o stream.ogg stream.wav") == 0 &&
               std::system("oggenc -Q -o light.ogg light.wav") == 0;
    write_tone("s1.wav", 22050, 1, 3, 500);
    write_tone("s2.wav", 11025, 1, 3, 700);
    write_tone("s3.wav", 8363, 1, 3, 900);
    write_tone("s4.wav", 44100, 2, 3, 1100);
}

void start_sound() {
    vtl::config_record c;
    vtl::config_defaults(c);
    c.automation.headless = 1;
    vtl::start_audio(c);
}

// Each iteration yields 128 / 44100 s of sound, and kIsRate divides the total by the measured
// time: 100,000 iterations are 290 s of sound, and done in 0.5 s they give 580.
void report_rate(benchmark::State &state) {
    state.counters["x_realtime"] = benchmark::Counter(
        double(state.iterations()) * frames_per_call / 44100.0, benchmark::Counter::kIsRate);
}

void BM_module_alone(benchmark::State &state) {
    if (!have_module) {
        state.SkipWithError("module absent: install ri-li-data");
        return;
    }
    start_sound();
    vtl::start_module("music.xm");
    std::vector<SBYTE> out(frames_per_call * 4);
    for (auto _ : state) {
        VC_WriteBytes(out.data(), static_cast<ULONG>(out.size()));
        benchmark::DoNotOptimize(out.data());
    }
    report_rate(state);
    vtl::stop_audio();
}

// The decoder alone on the 44.1 kHz stereo stream, as the Ogg stream calls it.
void BM_ogg_alone(benchmark::State &state) {
    if (!have_ogg) {
        state.SkipWithError("oggenc absent: install vorbis-tools");
        return;
    }
    // A successful ov_open takes the file over, so ov_clear closes it and no fclose follows.
    FILE *f = std::fopen("stream.ogg", "rb");
    OggVorbis_File vf;
    if (ov_open(f, &vf, nullptr, 0) != 0) std::abort();
    std::vector<char> out(frames_per_call * 4);
    for (auto _ : state) {
        int have = 0, bitstream = 0;
        // ov_read may return fewer bytes than asked, so it is called until all 512 are there. A 0
        // marks the end, which the 10 s stream reaches about every 3,445 iterations; decoding then
        // resumes from the start.
        while (have < static_cast<int>(out.size())) {
            long got = ov_read(&vf, out.data() + have, static_cast<int>(out.size()) - have, &bitstream);
            if (got <= 0) {
                ov_raw_seek(&vf, 0);
                continue;
            }
            have += static_cast<int>(got);
        }
        benchmark::DoNotOptimize(out.data());
    }
    report_rate(state);
    ov_clear(&vf);
}

// ogg: 0 none, 1 the 44.1 kHz stereo stream, 2 a 22.05 kHz mono one.
void full_mix(benchmark::State &state, int ogg) {
    if (!have_module || !have_ogg) {
        state.SkipWithError("module or oggenc absent: install ri-li-data and vorbis-tools");
        return;
    }
    start_sound();
    vtl::start_module("music.xm");
    if (ogg) vtl::open_stream(ogg == 1 ? "stream.ogg" : "light.ogg", 0, 255, 1);
    for (const char *s : {"s1.wav", "s2.wav", "s3.wav", "s4.wav"}) vtl::open_stream(s, 0, 200, 1);
    // The expected count is one more than the streams opened here: module, four samples and the
    // optional Ogg make 5 or 6, against 6 or 7. A stream missing from the mix would make it look
    // cheaper than it is.
    if (vtl::audio_stream_count() != (ogg ? 7 : 6)) {
        state.SkipWithError("not every stream opened");
        return;
    }
    std::vector<uint8_t> out(frames_per_call * 4);
    for (auto _ : state) {
        vtl::audio_callback(out.data(), static_cast<int>(out.size()));
        benchmark::DoNotOptimize(out.data());
    }
    report_rate(state);
    vtl::stop_audio();
}

void BM_full_mix(benchmark::State &state) { full_mix(state, 1); }
void BM_full_mix_light_ogg(benchmark::State &state) { full_mix(state, 2); }
void BM_module_and_samples(benchmark::State &state) { full_mix(state, 0); }

// ratio_reporter depends on the repetitions: without them there is no median aggregate, and main
// would find no rates.
BENCHMARK(BM_module_alone)->MinTime(0.5)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_ogg_alone)->MinTime(0.5)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_module_and_samples)->MinTime(0.5)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_full_mix)->MinTime(0.5)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_full_mix_light_ogg)->MinTime(0.5)->Repetitions(5)->ReportAggregatesOnly(true);

// Keeps the rates so the ratios can be shown.
class ratio_reporter : public benchmark::ConsoleReporter {
  public:
    std::map<std::string, double> rates;
    // The key is the bare function name, without the suffixes for minimum time and repetitions, so
    // main can ask for it as registered.
    void ReportRuns(const std::vector<Run> &runs) override {
        for (const Run &r : runs) {
            auto it = r.counters.find("x_realtime");
            // The machine is noisy: the median of five runs stands for each.
            if (it != r.counters.end() && r.aggregate_name == "median")
                rates[r.run_name.function_name] = it->second;
        }
        ConsoleReporter::ReportRuns(runs);
    }
};

} // namespace

int main(int argc, char **argv) {
    benchmark::Initialize(&argc, argv);
    prepare_files();
    ratio_reporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    auto rate = [&](const char *name) { return reporter.rates[name]; };
    double alone = rate("BM_module_alone"), ogg = rate("BM_ogg_alone");
    double full = rate("BM_full_mix"), light = rate("BM_full_mix_light_ogg");
    double no_ogg = rate("BM_module_and_samples");
    if (alone > 0 && full > 0 && ogg > 0) {
        std::printf("module alone (libmikmod): %.0fx real time; Ogg 44.1 kHz stereo alone (Tremor): %.0fx\n",
                    alone, ogg);
        // Rates are inverse to time, so the cost is the module's rate over the mix's: 1200x alone
        // against 600x mixed prints as 2.00x.
        std::printf("module + 4 samples: %.0fx, cost %.2fx the module alone\n", no_ogg, alone / no_ogg);
        std::printf("module + 44.1 kHz stereo Ogg + 4 samples: %.0fx (goal 300x), cost %.2fx the module alone\n",
                    full, alone / full);
        std::printf("module + 22.05 kHz mono Ogg + 4 samples: %.0fx, cost %.2fx the module alone\n", light,
                    alone / light);
        // What the mixer itself adds beyond the two decoders' own work.
        double ours = 1 / full - 1 / alone - 1 / ogg;
        // Each term of ours is time spent per second of sound. With full at 400x and both decoders
        // at 1000x it is 0.0025 - 0.001 - 0.001 = 0.0005, or 20% of the full mix; the four
        // samples' work counts as the mixer's.
        std::printf("mixer's own share of the full mix: %.0f%% of its time (goal: at most 10%%; "
                    "bench/mixer_share.sh counts its instructions)\n",
                    100 * ours * full);
    }
    // Leave the directory before deleting it. remove_all deletes the music.xm link itself, not the
    // module it points to.
    std::filesystem::current_path("/");
    std::filesystem::remove_all(work_dir);
    return 0;
}
