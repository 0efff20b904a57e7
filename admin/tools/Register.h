#pragma once

class FormRegistry;

// The administration tools' frames and dialogs, by their class names.
void RegisterAdminToolForms(FormRegistry &forms);
