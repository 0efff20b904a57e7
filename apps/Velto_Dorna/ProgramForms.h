#pragma once

class FormRegistry;

// Every form of the client program, as its subsystems register them.
void RegisterProgramForms(FormRegistry &forms);
