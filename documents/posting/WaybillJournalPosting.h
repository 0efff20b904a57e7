#pragma once

class TfmBaseWBDoc;
enum class DocKind : int;

// The DoCheck of the waybill journals: posts the current waybill of kind
// `kind` when it is not posted, unposts it when it is
// (editing: the user wants to edit it), then stands on it again with the
// actions brought up to date; opens it in its editor when the user asked to
// reserve what posting lacks.
void PostCurrentWaybill(TfmBaseWBDoc &journal, DocKind kind, bool editing);
