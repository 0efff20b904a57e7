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

} // namespace fb
