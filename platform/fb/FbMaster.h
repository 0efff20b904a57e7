#pragma once

namespace Firebird {
class IMaster;
class IUtil;
} // namespace Firebird

namespace fb {

// The client library's entry points. They live as long as the process and are
// never released.
Firebird::IMaster *master();
Firebird::IUtil *util();

// Closes every attachment and service the process still has and stops the
// engine's threads, so that nothing of the engine runs while the process
// exits. Called once, at the end of a program that used the client library;
// answers false when the engine did not stop within `timeoutMs`.
bool shutdownEngine(unsigned timeoutMs);

} // namespace fb
