drop exception e_upgrade_too_old;
