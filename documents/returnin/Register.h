#pragma once

class FormRegistry;

// Adds the return-from-customer journal and editor to the form registry.
void RegisterReturnInForms(FormRegistry &forms);
