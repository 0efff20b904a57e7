#pragma once

class FormRegistry;

// The goods groups and service groups trees.
void RegisterGroupForms(FormRegistry &forms);
