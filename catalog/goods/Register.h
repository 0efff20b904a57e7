#pragma once

class FormRegistry;

// Adds the goods list to the form registry.
void RegisterGoodsForms(FormRegistry &forms);
