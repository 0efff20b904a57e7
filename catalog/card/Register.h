#pragma once

class FormRegistry;

// The goods card and its page units.
void RegisterCardForms(FormRegistry &forms);
