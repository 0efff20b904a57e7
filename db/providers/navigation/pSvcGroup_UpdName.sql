-- right: TfmServices modify
update services set name = :name where svcid = :svcid and isgrp = 1
