#pragma once

#include "core/rules/DocKinds.h"
#include "kit/forms/FormRegistry.h"

// The forms of a document kind as the kind names them: its journal, with the
// frame kind of the kind and its caption, and its editor.

template<typename Journal>
FormInfo KindJournalForm(DocKind kind, const QString &captionSection, const QString &captionKey,
                         QList<ChangeNotifyCode> changeCodes = {})
{
    const DocKindInfo &info = DocKindOf(kind);
    FormInfo journal = FormInfo::list<Journal>(QString::fromLatin1(info.journalClass),
                                               {.kind = info.frameKind, .changeCodes = std::move(changeCodes)});
    journal.captionSection = captionSection;
    journal.captionKey = captionKey;
    return journal;
}

template<typename Editor>
FormInfo KindEditorForm(DocKind kind)
{
    return FormInfo::of<Editor>(QString::fromLatin1(DocKindOf(kind).editorClass));
}
