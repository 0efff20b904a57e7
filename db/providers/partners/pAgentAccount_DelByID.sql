-- right: TfmKAgent modify
-- One bank account; the database refuses it while documents name the account.
delete from agentaccount where accid = :accid
