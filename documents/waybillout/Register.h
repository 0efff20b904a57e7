#pragma once

class FormRegistry;

// Adds the outgoing waybills' journal to the form registry.
void RegisterWaybillOutJournal(FormRegistry &forms);
// Adds the journal and the outgoing waybill's editor.
void RegisterWaybillOutForms(FormRegistry &forms);
