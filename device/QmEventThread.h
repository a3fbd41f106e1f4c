#pragma once

#include <functional>

#include "device/CThreadQm_Interface.h"
#include "device/QmEventThreadBlock.h"

class IThreadMessageSink;
class ManualResetEventHandle;

inline constexpr char kReplyAlarmName[] = "__Alarm_Qm__";
inline constexpr unsigned kWaitEventAgain = CThreadQm_Interface::kNothingYet;

// The program-wide event thread block and the variable holding the reply alarm.
QmEventThreadBlock& EventThreadBlock();
ManualResetEventHandle& ReplyAlarm();

// Owner side, user-interface thread only. Clear before every start (joins an ended thread).
void ClearQmEventThreadBlock();
bool StartQmEventThread(IThreadMessageSink* window, CThreadQm_Interface* device);
// The consumer lets the reader go on after it has emptied the reply list.
bool SignalQmReplyAlarm();
bool IsQmEventThreadRunning();
// Asks the thread to end and waits until it has. The thread may be held by a notice it asked
// the user-interface thread to show; whileWaiting is called every few milliseconds meanwhile so
// the owner can serve that notice (and, when the program is closing, dismiss it).
void StopQmEventThread(const std::function<void()>& whileWaiting = {});

// The thread body: 0 when it ends normally, -1 when the block is unusable.
int EventThreadProc(QmEventThreadBlock* block);
