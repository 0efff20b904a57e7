#pragma once

class FormRegistry;

// Adds the goods waybill form to the form registry and installs it as the
// printer of its printed form.
void RegisterTorg12Forms(FormRegistry &forms);
