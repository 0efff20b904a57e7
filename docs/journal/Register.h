#pragma once

class FormRegistry;

// Adds the document journals to the form registry.
void RegisterDocJournalForms(FormRegistry &forms);
