#pragma once

class QProcess;

// A server a test starts goes when the test does, even when it crashes: an
// orphan would keep CTest's output pipe open until the test's time-out.
void EndWithTest(QProcess &process);
