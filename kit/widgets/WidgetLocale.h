#pragma once

// Hands the default locale to every window that has no locale of its own, and
// to its controls: dates and numbers shown from now on follow it. A date or
// time field showing its locale's own format takes the new locale's.
void FollowDefaultLocale();
