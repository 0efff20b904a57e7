-- right: TfmKAgent modify
-- One contact person.
delete from agentpersons where personid = :personid
