#pragma once

class FormRegistry;

// Adds the incoming waybills' journal to the form registry.
void RegisterWaybillInJournal(FormRegistry &forms);
// Adds the journal and the incoming waybill's editor.
void RegisterWaybillInForms(FormRegistry &forms);
