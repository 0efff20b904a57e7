-- right: TfmKAgent modify
-- The identity document of partner :kaid goes.
delete from agentdoc d where d.kaid = :kaid
