#pragma once

class FormRegistry;

// Adds the services list and the bundles journal to `forms`.
void RegisterServicesForms(FormRegistry &forms);
