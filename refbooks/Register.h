#pragma once

class FormRegistry;

// The reference books' lists and edit dialogs, by the class names the
// navigation window and the lists open them by.
void RegisterRefbookForms(FormRegistry &forms);
