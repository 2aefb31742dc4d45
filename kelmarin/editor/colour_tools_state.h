// The colour panel's eight brightness and contrast values and the levels
// panel's triples with their markers, as numbers; both with their record
// lines.
#pragma once

#include <QStringList>
#include <array>

namespace kelmarin {

// What ColorCtlClip takes for one channel.
struct ChannelControl {
  int offset = 0;     // brightness * 1.5: -150..150
  int percent = 100;  // contrast: 10..100 below 0, 100..400 above
  bool operator==(const ChannelControl&) const = default;
};
ChannelControl ControlFor(int brightness, int contrast);

// Brightness and contrast for all channels and for red, green and blue, each
// -100..100; the per-channel values are what is applied.
struct ColourAdjustState {
  enum Value {
    kBrightAll,
    kBrightRed,
    kBrightGreen,
    kBrightBlue,
    kContrastAll,
    kContrastRed,
    kContrastGreen,
    kContrastBlue,
    kValueCount
  };
  std::array<int, kValueCount> v{};

  // Sets one value; an all-channels value sets its group's three as well.
  void Set(int which, int value);
  bool Neutral() const;
  // Red, green, blue.
  std::array<ChannelControl, 3> Controls() const;

  QStringList RecordLines() const;
  bool LoadRecordLines(const QStringList& lines);
  bool DiffersFrom(const QStringList& lines) const;
};

// Levels of one channel: low 0..253, mid between them, high low+2..255, and
// the mid's place between them kept while low or high move.
struct LevelTriple {
  int low = 0, mid = 128, high = 255;
  double place = 0.5;
  bool operator==(const LevelTriple& o) const {
    return low == o.low && mid == o.mid && high == o.high;
  }

  // A marker moved to x (pointer position or value plus a key's step).
  void MoveLow(double x);
  void MoveMid(double x);
  void MoveHigh(double x);
  void Move(int marker, double x);
  int Value(int marker) const { return marker == 0 ? low : marker == 1 ? mid : high; }
};

enum Marker { kNoMarker = -1, kLowMarker = 0, kMidMarker = 1, kHighMarker = 2 };

// The marker a press at x in a histogram takes: the nearest within 8
// pixels, low before mid before high; none when all are farther.
int NearestMarker(double x, const LevelTriple& t);

struct LevelsState {
  std::array<LevelTriple, 3> channel;  // red, green, blue
  bool all_channels = true;

  void Reset() { channel = {}; }
  bool Neutral() const;
  // What is applied: in the all-channels mode the red triple for all three.
  std::array<LevelTriple, 3> Applied() const;

  // Low, mid and high of red, green and blue.
  QStringList RecordLines() const;
  // Sets the triples; their places stay.
  bool LoadRecordLines(const QStringList& lines);
  bool DiffersFrom(const QStringList& lines) const;
};

}  // namespace kelmarin
