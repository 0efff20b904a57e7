#pragma once

class FormRegistry;

// The settings dialog, which the main window and the navigation window open
// by its class name TfrmOptions.
void RegisterSettingsForms(FormRegistry &forms);
