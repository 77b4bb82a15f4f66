#pragma once

#include <cmath>
#include <complex>
#include <cstddef>
#include <vector>

// The spectrum of a stretch of sound, for checking pitch and purity: a Hann
// window and a radix-2 FFT over a power-of-two number of samples.
struct Spectrum
{
    int sampleRate = 0;
    std::vector<double> power; // |X[k]|², k = 0 … n/2

    // Analyses n samples (a power of two) of x from start, one channel of
    // `channels` interleaved, beginning with `channel`.
    template <typename T>
    static Spectrum of(const std::vector<T> &x, std::size_t start, std::size_t n, int channels, int channel,
                       int sampleRate)
    {
        std::vector<std::complex<double>> a(n);
        for (std::size_t i = 0; i < n; ++i) {
            const double w = 0.5 - 0.5 * std::cos(2 * M_PI * double(i) / double(n));
            a[i] = w * double(x[(start + i) * std::size_t(channels) + std::size_t(channel)]);
        }
        fft(a);
        Spectrum s;
        s.sampleRate = sampleRate;
        s.power.resize(n / 2 + 1);
        for (std::size_t k = 0; k <= n / 2; ++k)
            s.power[k] = std::norm(a[k]);
        return s;
    }

    double binHz() const { return double(sampleRate) / double(2 * (power.size() - 1)); }

    // The frequency of the strongest peak between lowHz and highHz, refined
    // by a parabola through the log power of the peak bin and its neighbours.
    double peakHz(double lowHz, double highHz) const
    {
        const auto lo = std::size_t(std::max(1.0, lowHz / binHz()));
        const auto hi = std::min(power.size() - 2, std::size_t(highHz / binHz()) + 1);
        std::size_t best = lo;
        for (std::size_t k = lo; k <= hi; ++k)
            if (power[k] > power[best])
                best = k;
        const double a = std::log(power[best - 1] + 1e-30), b = std::log(power[best] + 1e-30),
                     c = std::log(power[best + 1] + 1e-30);
        const double denom = a - 2 * b + c;
        const double shift = denom != 0 ? 0.5 * (a - c) / denom : 0;
        return (double(best) + shift) * binHz();
    }

    // The energy outside ±widthHz of a frequency against the whole, in dB
    // (DC left out).
    double spuriousDb(double hz, double widthHz) const
    {
        double inside = 0, outside = 0;
        for (std::size_t k = 1; k < power.size(); ++k) {
            if (std::abs(double(k) * binHz() - hz) <= widthHz)
                inside += power[k];
            else
                outside += power[k];
        }
        return 10 * std::log10((outside + 1e-30) / (inside + outside + 1e-30));
    }

    static double cents(double hz, double reference) { return 1200 * std::log2(hz / reference); }

    static void fft(std::vector<std::complex<double>> &a)
    {
        const std::size_t n = a.size();
        for (std::size_t i = 1, j = 0; i < n; ++i) {
            std::size_t bit = n >> 1;
            for (; j & bit; bit >>= 1)
                j ^= bit;
            j ^= bit;
            if (i < j)
                std::swap(a[i], a[j]);
        }
        for (std::size_t len = 2; len <= n; len <<= 1) {
            const double angle = -2 * M_PI / double(len);
            const std::complex<double> step(std::cos(angle), std::sin(angle));
            for (std::size_t i = 0; i < n; i += len) {
                std::complex<double> w(1);
                for (std::size_t j = 0; j < len / 2; ++j) {
                    const std::complex<double> u = a[i + j], v = a[i + j + len / 2] * w;
                    a[i + j] = u + v;
                    a[i + j + len / 2] = u - v;
                    w *= step;
                }
            }
        }
    }

    // The largest power of two not above n.
    static std::size_t floorPow2(std::size_t n)
    {
        std::size_t p = 1;
        while (p * 2 <= n)
            p *= 2;
        return p;
    }
};
