#pragma once

class FormRegistry;

// The write-off journal and editor.
void RegisterWriteOffForms(FormRegistry &forms);
