"""Small signal measurements for recorded audio, in plain Python."""

import math
import struct


def read_probe_recording(path):
    """(played, left, right) lists from a recording written by halcyne_jack_probe."""
    with open(path, "rb") as file:
        data = file.read()
    count = len(data) // 16
    frames = struct.unpack(f"<{count * 4}f", data[: count * 16])
    return list(frames[0::4]), list(frames[2::4]), list(frames[3::4])


def rms(samples):
    return math.sqrt(sum(s * s for s in samples) / max(len(samples), 1))


def tone_level(samples, frequency, rate=48000):
    """Amplitude of one frequency in the samples (Goertzel with a Hann window)."""
    n = len(samples)
    coefficient = 2.0 * math.cos(2.0 * math.pi * frequency / rate)
    s1 = s2 = 0.0
    window_sum = 0.0
    for i, sample in enumerate(samples):
        w = 0.5 - 0.5 * math.cos(2.0 * math.pi * i / (n - 1))
        window_sum += w
        s0 = sample * w + coefficient * s1 - s2
        s2, s1 = s1, s0
    power = s1 * s1 + s2 * s2 - coefficient * s1 * s2
    return 2.0 * math.sqrt(max(power, 0.0)) / window_sum


def band_level(samples, centre, half_width=8.0, step=0.5, rate=48000):
    """The strongest tone within centre ± half_width Hz: a pitch shifter's output
    carries its tone with small sidebands, so one exact frequency can miss it."""
    count = int(2 * half_width / step) + 1
    return max(tone_level(samples, centre - half_width + i * step, rate) for i in range(count))


def onset(samples, threshold=1e-4):
    """Index of the first sample whose magnitude exceeds the threshold, or None."""
    for i, sample in enumerate(samples):
        if abs(sample) > threshold:
            return i
    return None
