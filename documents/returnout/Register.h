#pragma once

class FormRegistry;

// The journal and the editor of returns to suppliers.
void RegisterReturnOutForms(FormRegistry &forms);
