#pragma once

#include <cstdint>

#include "device/QmMetronomeBlock.h"

class IMetronomeClock;
class IThreadMessageSink;
class IToneSink;
class ManualResetEventHandle;

inline constexpr char kMetronomeAlarmName[] = "__Alarm_Qm_2__";

// The program-wide metronome block and the variable holding the metronome alarm.
QmMetronomeBlock& MetronomeBlock();
ManualResetEventHandle& MetronomeAlarm();

// Where the beep thread sounds its tone; nullptr restores the default ALSA output.
void SetQmMetronomeToneSink(IToneSink* tone);
// What the tick thread keeps time by, from the next start on; nullptr restores the steady clock.
void SetQmMetronomeClock(IMetronomeClock* clock);

// Refuses a period below the timer resolution, a frequency of 0, a duration above the period,
// and a start while an earlier tick thread still runs.
bool StartQmThreadMetronome(IThreadMessageSink* window, std::uint32_t period,
                            std::uint32_t frequency, std::uint32_t duration);
bool IsQmMetronomeTicking();
// Asks both threads to end; the tick thread notices within one period and then posts
// WM_METRONOME_END (WM_METRONOME_ABORT when a system call had failed).
void StopQmThreadMetronome();
// For the owner's destruction: ends both threads now, without waiting for the next tick and
// without posting anything, and joins them.
void ShutdownQmThreadMetronome();

// The thread bodies: 0 when they end normally, -1 when the block is unusable.
int MetronomeBeepProc(QmMetronomeBlock* block);
int MetronomeTickProc(QmMetronomeBlock* block);
