#pragma once

class FormRegistry;

// The shell's forms that other windows open by class name: the about box.
void RegisterShellForms(FormRegistry &forms);
