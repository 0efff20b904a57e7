#pragma once

#include "platform/report/ReportPreview.h"

namespace report {
class Report;
}

// The client's preview of a loaded report: the engine's modal preview over the
// active window, which prepares it with progress and returns when the user
// closes it, in the interface language. A report that fails while it is
// prepared is told to the user. The program installs it with SetReportPreview
// (core/session/ReportFiles.h).
void ShowReportWindow(report::Report &report);

// The preview's texts in the interface language.
report::PreviewTexts ReportPreviewTexts();
