/*
 * Holds the colour and levels panels' settings as plain numbers. It turns each channel's
 * brightness and contrast into controls and keeps each levels triple in order while its markers
 * move. It also writes and reads the decimal record lines, one per value. Loading clamps every
 * value into its range, and it changes nothing when a line is missing or is not a number.
 */
#include "colour_tools_state.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "view_layout.h"

namespace kelmarin {
namespace {

// Parses one record line; spaces around the number are allowed, and text that is not a whole
// integer gives nothing.
std::optional<int> Number(const QString& text) {
  bool ok = false;
  const int v = text.trimmed().toInt(&ok);
  return ok ? std::optional<int>(v) : std::nullopt;
}

constexpr int kNear = 8;

}  // namespace

ChannelControl ControlFor(int brightness, int contrast) {
  ChannelControl c;
  // Brightness 100 gives offset 150. Contrast -100 gives Round(-90 + 100) = 10 percent, and
  // contrast 50 gives 50 * 3 + 100 = 250 percent.
  c.offset = Round(brightness * 1.5);
  c.percent = contrast < 0 ? Round(contrast * 0.9 + 100) : contrast * 3 + 100;
  return c;
}

void ColourAdjustState::Set(int which, int value) {
  if (which < 0 || which >= kValueCount) return;
  value = std::clamp(value, -100, 100);
  v[size_t(which)] = value;
  // Each all-channels index sits just before its group's red, green and blue, so which+1 to
  // which+3 are its three.
  if (which == kBrightAll || which == kContrastAll)
    for (int i = 1; i <= 3; ++i) v[size_t(which + i)] = value;
}

bool ColourAdjustState::Neutral() const {
  return std::all_of(v.begin(), v.end(), [](int x) { return x == 0; });
}

std::array<ChannelControl, 3> ColourAdjustState::Controls() const {
  return {ControlFor(v[kBrightRed], v[kContrastRed]),
          ControlFor(v[kBrightGreen], v[kContrastGreen]),
          ControlFor(v[kBrightBlue], v[kContrastBlue])};
}

QStringList ColourAdjustState::RecordLines() const {
  QStringList lines;
  for (int x : v) lines << QString::number(x);
  return lines;
}

bool ColourAdjustState::LoadRecordLines(const QStringList& lines) {
  // Lines past the eighth are ignored, and on any unreadable line v is left as it was.
  if (lines.size() < kValueCount) return false;
  std::array<int, kValueCount> read{};
  for (int i = 0; i < kValueCount; ++i) {
    const std::optional<int> n = Number(lines[i]);
    if (!n) return false;
    read[size_t(i)] = std::clamp(*n, -100, 100);
  }
  v = read;
  return true;
}

bool ColourAdjustState::DiffersFrom(const QStringList& lines) const {
  const QStringList mine = RecordLines();
  if (lines.size() < mine.size()) return true;
  for (qsizetype i = 0; i < mine.size(); ++i)
    if (lines[i].trimmed() != mine[i]) return true;
  return false;
}

void LevelTriple::MoveLow(double x) {
  // Low stays within 0..high-2, and mid is then put back at its kept place: low 0, high 200 and
  // place 0.5 give mid 100.
  low = x < 0 ? 0 : x > high - 2 ? high - 2 : Round(x);
  mid = std::clamp(Round((high - low) * place + low), low + 1, high - 1);
}

void LevelTriple::MoveHigh(double x) {
  high = x < low + 2 ? low + 2 : x > 255 ? 255 : Round(x);
  mid = std::clamp(Round((high - low) * place + low), low + 1, high - 1);
}

void LevelTriple::MoveMid(double x) {
  // Mid keeps one step from each end, and its new place is the fraction that later low or high
  // moves preserve.
  mid = x <= low ? low + 1 : x >= high ? high - 1 : Round(x);
  place = double(mid - low) / (high - low);
}

void LevelTriple::Move(int marker, double x) {
  if (marker == kLowMarker) MoveLow(x);
  if (marker == kMidMarker) MoveMid(x);
  if (marker == kHighMarker) MoveHigh(x);
}

int NearestMarker(double x, const LevelTriple& t) {
  const double low = std::abs(x - t.low), mid = std::abs(x - t.mid), high = std::abs(x - t.high);
  // Each test needs a strict win, so when low and mid are equally near, only high within range can
  // still be taken.
  if (low < mid && low < high && low < kNear) return kLowMarker;
  if (mid < low && mid < high && mid < kNear) return kMidMarker;
  if (high < kNear) return kHighMarker;
  return kNoMarker;
}

bool LevelsState::Neutral() const {
  return std::all_of(channel.begin(), channel.end(),
                     [](const LevelTriple& t) { return t == LevelTriple{}; });
}

std::array<LevelTriple, 3> LevelsState::Applied() const {
  // In the all-channels mode only channel[0] (red) is applied; the green and blue triples are kept
  // but not used.
  if (all_channels) return {channel[0], channel[0], channel[0]};
  return channel;
}

QStringList LevelsState::RecordLines() const {
  QStringList lines;
  for (const LevelTriple& t : channel)
    lines << QString::number(t.low) << QString::number(t.mid) << QString::number(t.high);
  return lines;
}

bool LevelsState::LoadRecordLines(const QStringList& lines) {
  if (lines.size() < 9) return false;
  int read[9];
  for (int i = 0; i < 9; ++i) {
    const std::optional<int> n = Number(lines[i]);
    if (!n) return false;
    read[i] = *n;
  }
  for (int c = 0; c < 3; ++c) {
    // A record holds triples the markers allowed; anything else is kept in
    // the same bounds.
    LevelTriple& t = channel[size_t(c)];
    // Clamping in the order low, high, mid keeps low <= 253, high >= low+2 and mid strictly
    // between them; place is not recomputed.
    t.low = std::clamp(read[3 * c], 0, 253);
    t.high = std::clamp(read[3 * c + 2], t.low + 2, 255);
    t.mid = std::clamp(read[3 * c + 1], t.low + 1, t.high - 1);
  }
  return true;
}

bool LevelsState::DiffersFrom(const QStringList& lines) const {
  const QStringList mine = RecordLines();
  if (lines.size() < mine.size()) return true;
  for (qsizetype i = 0; i < mine.size(); ++i)
    if (lines[i].trimmed() != mine[i]) return true;
  return false;
}

}  // namespace kelmarin
