/* The guarded call for x86_64: a function whose unwind data names a
   language handler. The system calls the handler while it looks for a frame
   that takes an exception; frames deeper in the library that handle it stop
   the search before it gets here. */
	.text
	.globl	pellark_guarded_invoke
	.def	pellark_guarded_invoke;	.scl	2;	.type	32;	.endef
	.seh_proc	pellark_guarded_invoke
pellark_guarded_invoke:
	subq	$40, %rsp		/* home space for the callee, 16-byte alignment */
	.seh_stackalloc	40
	.seh_endprologue
	.seh_handler	pellark_guard_handler, @except
	movq	%rcx, %rax		/* fn */
	movq	%rdx, %rcx		/* its context is its first argument */
	callq	*%rax
	nop				/* the return address stays inside this function */
	xorl	%eax, %eax
.Lguard_done:
	addq	$40, %rsp
	ret
	/* The handler unwinds to here; rsp is this frame's again. */
	.globl	pellark_guard_recover
pellark_guard_recover:
	movl	$1, %eax
	jmp	.Lguard_done
	nop
	.seh_endproc
