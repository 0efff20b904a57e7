#pragma once

class FormRegistry;

// Adds the opening balance's editor and journal to the form registry.
void RegisterWBRestForms(FormRegistry &forms);
