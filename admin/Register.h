#pragma once

class FormRegistry;

// The users, user groups and active-user monitor windows.
void RegisterAdminForms(FormRegistry &forms);
