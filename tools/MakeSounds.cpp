// The game's sounds, synthesised: writes move.wav, turn.wav, pellet.wav,
// win.wav and yourturn.wav (16-bit mono PCM at 44.1 kHz) into a folder.
// Every sound is short and quiet, made of decaying partials and filtered
// noise from a fixed seed, so that each build writes the same bytes.
//   torvanel_make_sounds <folder>
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <numbers>
#include <random>
#include <string>
#include <vector>

namespace {

constexpr int Rate = 44100;
constexpr double Pi = std::numbers::pi;

using TSamples = std::vector<double>;

TSamples Silence(double seconds) { return TSamples(size_t(seconds * Rate), 0.0); }

double Time(size_t i) { return double(i) / Rate; }

// A rise over the first seconds that starts without a click.
double Attack(double t, double seconds) { return t >= seconds ? 1.0 : 0.5 - 0.5 * std::cos(Pi * t / seconds); }

// A partial: a sine that starts softly and dies away with time constant tau.
void AddPartial(TSamples& out, double start, double freq, double amp, double tau, double attack) {
    for (size_t i = size_t(start * Rate); i < out.size(); ++i) {
        const double t = Time(i) - start;
        out[i] += amp * Attack(t, attack) * std::exp(-t / tau) * std::sin(2 * Pi * freq * t);
    }
}

// A plucked note of soft harmonics, the upper ones dying sooner.
void AddNote(TSamples& out, double start, double freq, double amp, double tau) {
    AddPartial(out, start, freq, amp, tau, 0.004);
    AddPartial(out, start, 2 * freq, amp * 0.22, tau / 2.5, 0.003);
    AddPartial(out, start, 3 * freq, amp * 0.07, tau / 4, 0.002);
}

// A two-pole band-pass filter (the usual biquad form) whose centre may move
// from sample to sample.
class TBandPass {
public:
    double Step(double x, double centre, double q) {
        const double w = 2 * Pi * centre / Rate;
        const double alpha = std::sin(w) / (2 * q);
        const double a0 = 1 + alpha;
        const double b0 = alpha / a0, b2 = -alpha / a0;
        const double a1 = -2 * std::cos(w) / a0, a2 = (1 - alpha) / a0;
        const double y = b0 * x + b2 * X2 - a1 * Y1 - a2 * Y2;
        X2 = X1;
        X1 = x;
        Y2 = Y1;
        Y1 = y;
        return y;
    }

private:
    double X1 = 0, X2 = 0, Y1 = 0, Y2 = 0;
};

// Scales to the given peak and fades the last milliseconds out.
void Finish(TSamples& s, double peak) {
    double top = 0;
    for (const double v : s) top = std::max(top, std::abs(v));
    if (top > 0)
        for (double& v : s) v *= peak / top;
    const size_t fade = std::min(s.size(), size_t(0.008 * Rate));
    for (size_t i = 0; i < fade; ++i) s[s.size() - 1 - i] *= double(i) / double(fade);
}

// A soft wooden tick: a few inharmonic modes of a small block, damped fast,
// over a short breath of noise.
TSamples Move() {
    TSamples s = Silence(0.09);
    AddPartial(s, 0, 620, 0.55, 0.030, 0.0006);
    AddPartial(s, 0, 1150, 1.0, 0.016, 0.0006);
    AddPartial(s, 0, 2460, 0.35, 0.008, 0.0006);
    std::mt19937 noise(1);
    std::uniform_real_distribution<double> u(-1, 1);
    TBandPass band;
    for (size_t i = 0; i < s.size(); ++i) {
        const double t = Time(i);
        s[i] += 0.6 * std::exp(-t / 0.003) * band.Step(u(noise), 1800, 0.8);
    }
    Finish(s, 0.30);
    return s;
}

// A low swish: noise through a band that rises and settles back, swelling
// and fading.
TSamples Turn() {
    constexpr double length = 0.30;
    TSamples s = Silence(length);
    std::mt19937 noise(2);
    std::uniform_real_distribution<double> u(-1, 1);
    TBandPass band, body;
    for (size_t i = 0; i < s.size(); ++i) {
        const double t = Time(i);
        const double x = t / length;
        const double centre = 320 + 650 * std::sin(Pi * std::min(1.0, x * 1.4));
        const double swell = std::pow(std::sin(Pi * x), 2) * (1 - 0.4 * x);
        const double n = u(noise);
        s[i] = swell * (band.Step(n, centre, 1.4) + 0.5 * body.Step(n, 180, 0.9));
    }
    Finish(s, 0.22);
    return s;
}

// A bright chime: two bell-like strokes a fifth apart.
TSamples Pellet() {
    struct TStroke {
        double Start, Freq, Amp;
    };
    TSamples s = Silence(0.60);
    for (const TStroke& k : {TStroke{0.0, 1567.98, 1.0}, TStroke{0.065, 2349.32, 0.8}}) {
        AddPartial(s, k.Start, k.Freq, k.Amp, 0.20, 0.002);
        AddPartial(s, k.Start, k.Freq * 2.76, k.Amp * 0.12, 0.06, 0.001);
        AddPartial(s, k.Start, k.Freq * 5.40, k.Amp * 0.04, 0.03, 0.001);
    }
    Finish(s, 0.24);
    return s;
}

// A short rising arpeggio of the major chord, its last note held longer.
TSamples Win() {
    TSamples s = Silence(1.15);
    const double notes[] = {523.25, 659.26, 783.99, 1046.50};
    for (int k = 0; k < 4; ++k) AddNote(s, 0.11 * k, notes[k], k == 3 ? 1.0 : 0.8, k == 3 ? 0.42 : 0.22);
    Finish(s, 0.28);
    return s;
}

// A gentle cue of two low notes, after a pause that lets the sound of the
// action before it end.
TSamples YourTurn() {
    TSamples s = Silence(0.95);
    AddNote(s, 0.32, 659.26, 0.8, 0.20);
    AddNote(s, 0.45, 880.00, 1.0, 0.26);
    Finish(s, 0.18);
    return s;
}

void Put16(std::ofstream& f, uint16_t v) {
    const char b[2] = {char(v & 0xFF), char(v >> 8)};
    f.write(b, 2);
}

void Put32(std::ofstream& f, uint32_t v) {
    Put16(f, uint16_t(v & 0xFFFF));
    Put16(f, uint16_t(v >> 16));
}

bool WriteWav(const std::string& path, const TSamples& s) {
    std::ofstream f(path, std::ios::binary);
    const uint32_t bytes = uint32_t(s.size() * 2);
    f.write("RIFF", 4);
    Put32(f, 36 + bytes);
    f.write("WAVEfmt ", 8);
    Put32(f, 16);
    Put16(f, 1);  // PCM
    Put16(f, 1);  // mono
    Put32(f, Rate);
    Put32(f, Rate * 2);
    Put16(f, 2);
    Put16(f, 16);
    f.write("data", 4);
    Put32(f, bytes);
    for (const double v : s) Put16(f, uint16_t(int16_t(std::lrint(std::clamp(v, -1.0, 1.0) * 32767))));
    return bool(f);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <folder>\n", argv[0]);
        return 2;
    }
    const std::string dir = argv[1];
    const std::pair<const char*, TSamples> sounds[] = {
        {"move.wav", Move()}, {"turn.wav", Turn()},         {"pellet.wav", Pellet()},
        {"win.wav", Win()},   {"yourturn.wav", YourTurn()},
    };
    for (const auto& [name, samples] : sounds)
        if (!WriteWav(dir + "/" + name, samples)) {
            std::fprintf(stderr, "%s: cannot write %s/%s\n", argv[0], dir.c_str(), name);
            return 1;
        }
    return 0;
}
