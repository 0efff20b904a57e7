#pragma once

class FormRegistry;

// Adds the movement journal and editor to the form registry and installs the
// printer of the movements' printed forms.
void RegisterMovementForms(FormRegistry &forms);
