#pragma once

#include "common/MessageDlg.h"

#include <optional>

// The messages a user asked not to see again, and the one rule for answering
// them unseen. Each is an integer value under Software\Fenwald\Dorna named by
// the caller (MessageDlgRequest::dontShowValue) that holds the answer given
// when the box was ticked; 1 is also the acknowledgement of a plain message.
//
// A remembered answer is given only when the box still offers it. A question
// of the error, warning or confirmation kind (the grave, delete, continue and
// restore questions) never answers Yes or Yes for all by itself: such an
// answer is not remembered, and the box is shown again.
namespace DontShowStore {

inline const QString Key = QStringLiteral("Software\\Fenwald\\Dorna");

// The answer to give without showing the box; nothing when it is to be shown.
std::optional<int> rememberedAnswer(const MessageDlgRequest &request);
// Remembers `answer`, with which the box closed while its check box was ticked.
void remember(const MessageDlgRequest &request, int answer);

} // namespace DontShowStore
