-- right: TfmKAgent modify
-- Drops the contact persons of partner :kaid before the card writes them again.
delete from agentpersons where kaid = :kaid
